#!/usr/bin/env python3
# Writes the shipped report templates and list files of resources/reports/ (Czech and English) from one
# description, so both languages keep the same layout. Run it after changing the layout here; templates edited
# in the designer afterwards are kept only if this script is not run again.
import os
ROOT=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'reports')
T={
'cs':dict(page='strana',of='z',printed='vytištěno',
  loanlist='Zápůjční list', loanprot='Zápůjční protokol', devicecard='Karta zařízení', clientcard='Karta zákazníka',
  loanno='Číslo zápůjčky', ownno='Vlastní číslo', datefrom='Zapůjčeno od', dateto='Zapůjčeno do', returned='Vráceno',
  customer='Zákazník', advance='Záloha', price='Cena za zapůjčení', accessories='Příslušenství',
  statusbefore='Stav před zapůjčením', statusafter='Stav po vrácení', mileage0='Najeto při vydání', mileage='Najeto při vrácení',
  person1='Vydal', person2='Přijal', note='Poznámka', items='Zapůjčené věci', no='č.', devno='Číslo zařízení', desc='Popis',
  noitems='Žádné zapůjčené věci.', sign_customer='Podpis zákazníka', sign_staff='Podpis za půjčovnu',
  phone='Telefon', mobile='Mobil', email='E-mail', address='Adresa', ico='IČO', dic='DIČ', contact='Kontaktní osoba',
  nocustomer='Zákazník není vybrán z adresáře.', handover='Předání', takeback='Vrácení', condition='Stav', date='Datum',
  protocol_text='Zákazník potvrzuje převzetí výše uvedených věcí v uvedeném stavu a zavazuje se je vrátit nejpozději v den uvedený jako „zapůjčeno do“. Za ztrátu nebo poškození odpovídá zákazník v plné výši.',
  devname='Název', devtype='Typ', inv='Inventární číslo', serial='Sériové číslo', owner='Vlastník', operator='Pracovník',
  technician='Technik servisu', location='Umístění', workroom='Pracoviště', category='Kategorie', evidence='V evidenci od',
  sale='Datum prodeje', setup='Zprovozněno', warranty='Záruka do', decommission='Vyřazeno', next='Příští servis',
  interval='Servisní interval (dny)', tariff='Paušál', devprice='Cena', devnote='Poznámka', accessory='Příslušenství',
  contactsheet='Kontakt', firmname='Firma / jméno', name='Jméno a příjmení', web='Web', city='Obec', postcode='PSČ', country='Země',
  devicesofowner='Zařízení zákazníka', nodevices='Zákazník nemá evidována žádná zařízení.', blacklist='Na černé listině',
  open_title='Otevřené zápůjčky podle termínu vrácení', overdue_title='Zápůjčky po termínu vrácení', total='Celkem',
  count='Počet', none='Žádné záznamy.', service_title='Plán servisů na příštích 60 dní', byowner_title='Zařízení podle vlastníka',
  days_over='Dní po termínu', things='Věci',
  return_title='Potvrzení o vrácení zápůjčky', return_text='Potvrzujeme, že zákazník vrátil níže uvedené věci.',
  servicesheet_title='Servisní list zařízení', work='Provedené práce', parts='Použitý materiál', result='Výsledek kontroly',
  ok='vyhovuje', notok='nevyhovuje', nextplanned='Příští servis naplánován na',
  label_serial='v. č.', label_inv='inv. č.', label_next='Příští servis',
  lreviews=[('Otevřené zápůjčky podle termínu','otevrenezapujcky.fr3'),('Zápůjčky po termínu s telefonem zákazníka','poterminu.fr3')],
  dreviews=[('Plán servisů na 60 dní','planservisu.fr3'),('Zařízení podle vlastníka','podlevlastnika.fr3')],
  ownloan=[('potvrzení o vrácení','potvrzenivraceni.fr3')], owndev=[('servisní list','servisnilist.fr3')],
),
'en':dict(page='page',of='of',printed='printed',
  loanlist='Loan sheet', loanprot='Loan protocol', devicecard='Device card', clientcard='Customer card',
  loanno='Loan number', ownno='Own number', datefrom='Lent from', dateto='Due back', returned='Returned',
  customer='Customer', advance='Deposit', price='Price', accessories='Accessories',
  statusbefore='Condition when lent', statusafter='Condition when returned', mileage0='Meter when lent', mileage='Meter when returned',
  person1='Handed out by', person2='Taken back by', note='Note', items='Items lent', no='No.', devno='Device number', desc='Description',
  noitems='No items lent.', sign_customer='Customer signature', sign_staff='Signature for the lender',
  phone='Phone', mobile='Mobile', email='E-mail', address='Address', ico='Company ID', dic='VAT ID', contact='Contact person',
  nocustomer='No customer chosen from the address book.', handover='Hand-over', takeback='Return', condition='Condition', date='Date',
  protocol_text='The customer confirms receipt of the items above in the stated condition and agrees to return them no later than the due date. The customer is liable in full for loss or damage.',
  devname='Name', devtype='Type', inv='Inventory number', serial='Serial number', owner='Owner', operator='Operator',
  technician='Service technician', location='Location', workroom='Workplace', category='Category', evidence='Registered since',
  sale='Sale date', setup='Commissioned', warranty='Warranty until', decommission='Decommissioned', next='Next service',
  interval='Service interval (days)', tariff='Flat fee', devprice='Price', devnote='Note', accessory='Accessories',
  contactsheet='Contact', firmname='Company / name', name='First and last name', web='Web', city='City', postcode='Postcode', country='Country',
  devicesofowner="Customer's devices", nodevices='No devices registered for this customer.', blacklist='Blacklisted',
  open_title='Open loans by due date', overdue_title='Overdue loans', total='Total',
  count='Count', none='No records.', service_title='Service plan for the next 60 days', byowner_title='Devices by owner',
  days_over='Days overdue', things='Items',
  return_title='Return confirmation', return_text='We confirm that the customer has returned the items listed below.',
  servicesheet_title='Device service sheet', work='Work done', parts='Material used', result='Inspection result',
  ok='passed', notok='failed', nextplanned='Next service planned for',
  label_serial='S/N', label_inv='Inv.', label_next='Next service',
  lreviews=[('Open loans by due date','openloans.fr3'),("Overdue loans with the customer's phone",'overdueloans.fr3')],
  dreviews=[('Service plan for 60 days','serviceplan.fr3'),('Devices by owner','devicesbyowner.fr3')],
  ownloan=[('return confirmation','returnconfirmation.fr3')], owndev=[('service sheet','servicesheet.fr3')],
)}

STYLE='''<style>
body { font-family: 'DejaVu Sans'; font-size: 9pt; }
h1 { font-size: 15pt; font-weight: bold; margin-top: 0; margin-bottom: 6pt; }
h2 { font-size: 11pt; font-weight: bold; margin-top: 10pt; margin-bottom: 4pt; }
th { background-color: #e4e8ee; font-weight: bold; text-align: left; }
td.num, th.num { text-align: right; }
td.label { background-color: #f3f5f8; font-weight: bold; }
td.note { white-space: pre-wrap; }
tr.total td { font-weight: bold; background-color: #e4e8ee; }
p.small { font-size: 8pt; color: #444444; }
</style>'''

def header(t, title):
    return f'''<!--@header-->
<table width="100%" cellspacing="0" cellpadding="0" border="0">
<tr><td width="60%"><b style="font-size: 12pt;">{{{{firm}}}}</b><br>{{{{address}}}}<br>{{{{shop}}}}</td>
<td width="40%" align="right" valign="top"><b style="font-size: 11pt;">{title}</b><br><span style="font-size: 8pt;">{t['printed']}: {{{{today}}}}</span></td></tr>
</table>
<hr>
'''

def footer(t):
    return f'''<!--@footer-->
<hr>
<table width="100%" cellspacing="0" cellpadding="0" border="0">
<tr><td style="font-size: 8pt;">{{{{firm}}}} · {{{{shop}}}}</td>
<td align="right" style="font-size: 8pt;">{t['page']} {{{{page}}}} {t['of']} {{{{pages}}}}</td></tr>
</table>
'''

TABLE='<table width="100%" cellspacing="0" cellpadding="8" border="1" style="border-color: #8a8f99; border-style: solid;">'

def doc(t, title, body, page='<!--@page size=A4 orientation=portrait margins=15,12,15,12-->', queries=''):
    return page + '\n' + queries + header(t, title) + '<!--@body-->\n<html><head><meta charset="utf-8">' + STYLE + '</head><body>\n' + body + '\n</body></html>\n' + footer(t)

def kv(rows):
    out = TABLE + '\n'
    for i in range(0, len(rows), 2):
        a = rows[i]; b = rows[i+1] if i+1 < len(rows) else ('', '')
        out += f'<tr><td class="label" width="20%">{a[0]}</td><td width="30%">{a[1]}</td><td class="label" width="20%">{b[0]}</td><td width="30%">{b[1]}</td></tr>\n'
    return out + '</table>\n'

def customer_block(t):
    return f'''<h2>{t['customer']}</h2>
{{{{#adresardataset}}}}
{kv([(t['firmname'],'{{firm}}'),(t['name'],'{{firstname}} {{lastname}}'),(t['address'],'{{street}}, {{postcode}} {{city}}'),(t['phone'],'{{phone1}} {{phone2}}'),(t['email'],'{{email}}'),(t['ico'],'{{id}} / {{vatid}}')])}{{{{/adresardataset}}}}
{{{{^adresardataset}}}}<p>{t['nocustomer']}</p>{{{{/adresardataset}}}}
'''

def items_block(t):
    return f'''<h2>{t['items']}</h2>
{TABLE}
<thead><tr><th width="8%">{t['no']}</th><th width="20%">{t['devno']}</th><th>{t['desc']}</th></tr></thead>
{{{{#loanthings}}}}<tr><td class="num">{{{{_row}}}}</td><td>{{{{devicenumber}}}}</td><td>{{{{description}}}}</td></tr>
{{{{/loanthings}}}}</table>
{{{{^loanthings}}}}<p>{t['noitems']}</p>{{{{/loanthings}}}}
'''

def loan_fields(t):
    return kv([(t['loanno'],'{{id}}'),(t['ownno'],'{{ownnumber}}'),(t['datefrom'],'{{datefrom}}'),(t['dateto'],'{{dateto}}'),(t['returned'],'{{returned}}'),
               (t['advance'],'{{advance}}'),(t['price'],'{{price}}'),(t['accessories'],'{{accessories}}'),(t['person1'],'{{person1}}'),(t['person2'],'{{person2}}')])

def signatures(t):
    return f'''<br><br><br>
<table width="100%" cellspacing="0" cellpadding="0" border="0"><tr>
<td width="45%" align="center">.........................................<br>{t['sign_staff']}</td><td width="10%"></td>
<td width="45%" align="center">.........................................<br>{t['sign_customer']}</td></tr></table>
'''

def loanlist(t):
    body = f'''<h1>{t['loanlist']}</h1>
{{{{#loandataset}}}}
{loan_fields(t)}
{customer_block(t)}
{items_block(t)}
<h2>{t['note']}</h2>
{TABLE}<tr><td class="note">{{{{note}}}}</td></tr></table>
{{{{/loandataset}}}}
{signatures(t)}'''
    return doc(t, t['loanlist'], body)

def loanprot(t):
    body = f'''<h1>{t['loanprot']}</h1>
{{{{#loandataset}}}}
{loan_fields(t)}
{customer_block(t)}
{items_block(t)}
<h2>{t['handover']} / {t['takeback']}</h2>
{TABLE}
<thead><tr><th width="20%"></th><th width="40%">{t['handover']}</th><th width="40%">{t['takeback']}</th></tr></thead>
<tr><td class="label">{t['date']}</td><td>{{{{datefrom}}}}</td><td>{{{{returned}}}}</td></tr>
<tr><td class="label">{t['condition']}</td><td>{{{{statusbefore}}}}</td><td>{{{{statusafter}}}}</td></tr>
<tr><td class="label">{t['mileage0']} / {t['mileage']}</td><td>{{{{mileage0}}}}</td><td>{{{{mileage}}}}</td></tr>
<tr><td class="label">{t['person1']} / {t['person2']}</td><td>{{{{person1}}}}</td><td>{{{{person2}}}}</td></tr>
</table>
<h2>{t['note']}</h2>
{TABLE}<tr><td class="note">{{{{note}}}}</td></tr></table>
{{{{/loandataset}}}}
<p class="small">{t['protocol_text']}</p>
{signatures(t)}'''
    return doc(t, t['loanprot'], body)

def device_fields(t):
    return kv([(t['devno'],'{{devicenumber}}'),(t['devname'],'{{devicename}}'),(t['devtype'],'{{devicetype}}'),(t['category'],'{{category}}'),
               (t['inv'],'{{invnumber}}'),(t['serial'],'{{serialnumber}}'),(t['owner'],'{{owner}}'),(t['operator'],'{{operatorm}}'),
               (t['location'],'{{location}}'),(t['workroom'],'{{workroom}}'),(t['technician'],'{{technician}}'),(t['accessory'],'{{accessory}}'),
               (t['evidence'],'{{evidencedate}}'),(t['sale'],'{{saledate}}'),(t['setup'],'{{setupdate}}'),(t['warranty'],'{{warrantydate}}'),
               (t['next'],'{{nextdate}}'),(t['interval'],'{{intervaldays}}'),(t['decommission'],'{{decommission}}'),(t['tariff'],'{{tariff}}'),
               (t['devprice'],'{{price}}'),('','')])

def devicecard(t):
    body = f'''<h1>{t['devicecard']}</h1>
{{{{#devicedataset}}}}
{device_fields(t)}
<h2>{t['devnote']}</h2>
{TABLE}<tr><td class="note">{{{{note}}}}</td></tr></table>
{{{{/devicedataset}}}}
<h2>{t['owner']}</h2>
{{{{#adresardataset}}}}
{kv([(t['firmname'],'{{firm}}'),(t['name'],'{{firstname}} {{lastname}}'),(t['address'],'{{street}}, {{postcode}} {{city}}'),(t['phone'],'{{phone1}} {{phone2}}'),(t['email'],'{{email}}'),(t['ico'],'{{id}}')])}{{{{/adresardataset}}}}
{{{{^adresardataset}}}}<p>{t['nocustomer']}</p>{{{{/adresardataset}}}}
'''
    return doc(t, t['devicecard'], body)

def clientcard(t):
    q = '<!--@query ownerdevices: select devicenumber, devicename, devicetype, serialnumber, nextdate, ownerid from devices order by devicenumber-->\n'
    body = f'''<h1>{t['clientcard']}</h1>
{{{{#adresardataset}}}}
{kv([(t['firmname'],'{{firm}}'),(t['name'],'{{firstname}} {{lastname}}'),(t['address'],'{{street}}'),(t['city'],'{{postcode}} {{city}}'),
     (t['country'],'{{country}}'),(t['phone'],'{{phone1}}'),(t['mobile'],'{{phone2}}'),(t['email'],'{{email}}'),(t['web'],'{{www}}'),('IM','{{im}}'),
     (t['ico'],'{{id}}'),(t['dic'],'{{vatid}}')])}
<h2>{t['note']}</h2>
{TABLE}<tr><td class="note">{{{{note}}}}</td></tr></table>
{{{{/adresardataset}}}}
'''
    return doc(t, t['clientcard'], body)

def overview(t, title, qname, sql, cols, sums=None, landscape=False, countlabel=True):
    q = f'<!--@query {qname}: {sql}-->\n'
    head = ''.join(f'<th{(" class=num" if c[2] else "")}>{c[0]}</th>' for c in cols)
    row = ''.join(f'<td{(" class=num" if c[2] else "")}>{c[1]}</td>' for c in cols)
    total = ''
    if sums:
        cells = []
        for c in cols:
            if c[1] in sums:
                cells.append(f'<td class="num">{{{{{qname}_sum.{sums[c[1]]}}}}}</td>')
            else:
                cells.append('<td></td>')
        cells[0] = f'<td>{t["total"]}</td>'
        total = '<tr class="total">' + ''.join(cells) + '</tr>'
    body = f'''<h1>{title}</h1>
{TABLE}
<thead><tr>{head}</tr></thead>
{{{{#{qname}}}}}<tr>{row}</tr>
{{{{/{qname}}}}}{total}
</table>
{{{{^{qname}}}}}<p>{t['none']}</p>{{{{/{qname}}}}}
<p>{t['count']}: {{{{{qname}_count}}}}</p>'''
    page = '<!--@page size=A4 orientation=%s margins=12,12,12,12-->' % ('landscape' if landscape else 'portrait')
    return doc(t, title, body, page=page, queries=q)

def own_loan(t):
    body = f'''<h1>{t['return_title']}</h1>
{{{{#loandataset}}}}
{kv([(t['loanno'],'{{id}}'),(t['ownno'],'{{ownnumber}}'),(t['customer'],'{{customer}}'),(t['datefrom'],'{{datefrom}}'),(t['dateto'],'{{dateto}}'),(t['returned'],'{{returned}}'),(t['statusafter'],'{{statusafter}}'),(t['mileage'],'{{mileage}}'),(t['person2'],'{{person2}}'),('','')])}
<p>{t['return_text']}</p>
{items_block(t)}
{{{{/loandataset}}}}
{signatures(t)}'''
    return doc(t, t['return_title'], body)

def own_dev(t):
    body = f'''<h1>{t['servicesheet_title']}</h1>
{{{{#devicedataset}}}}
{kv([(t['devno'],'{{devicenumber}}'),(t['devname'],'{{devicename}}'),(t['devtype'],'{{devicetype}}'),(t['serial'],'{{serialnumber}}'),(t['owner'],'{{owner}}'),(t['location'],'{{location}}'),(t['next'],'{{nextdate}}'),(t['interval'],'{{intervaldays}}')])}
{{{{/devicedataset}}}}
<h2>{t['work']}</h2>
{TABLE}<tr><td height="120">&nbsp;</td></tr></table>
<h2>{t['parts']}</h2>
{TABLE}<tr><td height="80">&nbsp;</td></tr></table>
<h2>{t['result']}</h2>
<p>[ &nbsp; ] {t['ok']} &nbsp;&nbsp;&nbsp; [ &nbsp; ] {t['notok']}</p>
<p>{t['nextplanned']}: ....................................</p>
{signatures(t)}'''
    return doc(t, t['servicesheet_title'], body)

def servicelabels(t):
    # One label of a sheet (70 × 36 mm on the default 3 × 8 grid): the QR code beside six lines of text, the
    # Code 128 of the device number below. The lines do not wrap, so a long name cannot push the barcode off the
    # label: it is cut at the label's edge. Image sizes are pixels of 1/96 inch; a barcode given only a height
    # keeps its proportions.
    return f'''<!--@page size=A4 orientation=portrait margins=0,0,0,0-->
<!--@labels labelsdataset-->
<!--@body-->
<html><head><meta charset="utf-8"><style>
body {{ font-family: 'DejaVu Sans'; font-size: 6.5pt; }}
td {{ white-space: nowrap; }}
td.name {{ font-size: 8pt; font-weight: bold; }}
td.firm {{ font-size: 6pt; color: #333333; }}
</style></head><body>
<table cellspacing="0" cellpadding="6" border="0"><tr><td>
<table cellspacing="0" cellpadding="0" border="0">
<tr><td width="78" rowspan="6" valign="top"><img src="barcode:qr/{{{{devicenumber}}}}" width="72" height="72"></td>
<td class="name">{{{{devicename}}}}</td></tr>
<tr><td>{{{{devicetype}}}}</td></tr>
<tr><td>{t['label_serial']} {{{{serialnumber}}}}</td></tr>
<tr><td>{t['label_inv']} {{{{invnumber}}}}</td></tr>
<tr><td>{t['label_next']}: <b>{{{{nextdate}}}}</b></td></tr>
<tr><td class="firm">{{{{firm}}}}</td></tr>
</table>
<p style="margin-top: 3px; margin-bottom: 0px;"><img src="barcode:code128/{{{{devicenumber}}}}" height="24"><br>&nbsp;&nbsp;&nbsp;&nbsp;{{{{devicenumber}}}}</p>
</td></tr></table>
</body></html>
'''

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)

for lang, t in T.items():
    d = f'{ROOT}/{lang}'
    write(f'{d}/loanlist.fr3', loanlist(t))
    write(f'{d}/loanprot.fr3', loanprot(t))
    write(f'{d}/devicecard.fr3', devicecard(t))
    write(f'{d}/clientcard.fr3', clientcard(t))
    write(f'{d}/{t["ownloan"][0][1]}', own_loan(t))
    write(f'{d}/{t["owndev"][0][1]}', own_dev(t))
    write(f'{d}/servicelabels.fr3', servicelabels(t))
    lr = t['lreviews']; dr = t['dreviews']
    write(f'{d}/reviews/{lr[0][1]}', overview(t, t['open_title'], 'openloans',
        'select * from loans where returned<10 order by dateto, id',
        [(t['loanno'],'{{id}}',False),(t['customer'],'{{customer}}',False),(t['datefrom'],'{{datefrom}}',False),(t['dateto'],'{{dateto}}',False),(t['things'],'{{things}}',False),(t['advance'],'{{advance}}',True),(t['price'],'{{price}}',True)],
        sums={'{{advance}}':'advance','{{price}}':'price'}))
    write(f'{d}/reviews/{lr[1][1]}', overview(t, t['overdue_title'], 'overdueloans',
        'select l.id, l.customer, c.phone1 as phone, c.phone2 as mobile, l.datefrom, l.dateto, {{today_day}} - cast(l.dateto as integer) as daysover, l.things, l.advance, l.price from loans l left join contacts c on c.contactid=l.customerid where l.returned<10 and l.dateto>=10 and l.dateto<{{today_day}} order by l.dateto, l.id',
        [(t['loanno'],'{{id}}',False),(t['customer'],'{{customer}}',False),(t['phone'],'{{phone}} {{mobile}}',False),(t['dateto'],'{{dateto}}',False),(t['days_over'],'{{daysover}}',True),(t['things'],'{{things}}',False),(t['price'],'{{price}}',True)],
        sums={'{{price}}':'price'}))
    write(f'{d}/reviews/{dr[0][1]}', overview(t, t['service_title'], 'serviceplan',
        'select * from devices where active<>0 and nextdate>=10 and nextdate<{{today_day}}+61 order by nextdate, devicenumber',
        [(t['next'],'{{nextdate}}',False),(t['devno'],'{{devicenumber}}',False),(t['devname'],'{{devicename}}',False),(t['devtype'],'{{devicetype}}',False),(t['serial'],'{{serialnumber}}',False),(t['owner'],'{{owner}}',False),(t['location'],'{{location}}',False),(t['technician'],'{{technician}}',False)],
        landscape=True))
    write(f'{d}/reviews/{dr[1][1]}', overview(t, t['byowner_title'], 'devicesbyowner',
        'select * from devices order by owner, devicename, devicenumber',
        [(t['owner'],'{{owner}}',False),(t['devno'],'{{devicenumber}}',False),(t['devname'],'{{devicename}}',False),(t['devtype'],'{{devicetype}}',False),(t['inv'],'{{invnumber}}',False),(t['serial'],'{{serialnumber}}',False),(t['next'],'{{nextdate}}',False),(t['devprice'],'{{price}}',True)],
        sums={'{{price}}':'price'}, landscape=True))
    write(f'{d}/reviews/lreviews.txt', ''.join(f'{c};{f}\r\n' for c, f in lr))
    write(f'{d}/reviews/dreviews.txt', ''.join(f'{c};{f}\r\n' for c, f in dr))
    write(f'{d}/ownloan.txt', ''.join(f'{c};{f}\r\n' for c, f in t['ownloan']))
    write(f'{d}/owndev.txt', ''.join(f'{c};{f}\r\n' for c, f in t['owndev']))
print("ok")
