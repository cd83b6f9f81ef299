-- Demo data: a churrascaria and pizzaria in São Paulo, ready to take orders.
--
-- Load once, after 01_tables.sql and after the program has connected for the first time (its
-- upgrade creates the remaining tables and the parameter row updated below). Keys are given
-- explicitly so that the rows refer to each other; a second load stops at the first duplicate.
--
-- Logins: ADMIN / admin (every right), CAIXA / caixa (cashier), GARCOM / garcom (waiter).

INSERT INTO `cadperfil` (`codperfil`, `perfil`) VALUES
  (1, 'ADMINISTRADOR'),
  (2, 'CAIXA'),
  (3, 'GARCOM');

-- Waiters receive the service charge; couriers show up in the delivery lists; the cashier
-- takes part in withdrawals and supplies.
INSERT INTO `cadfunc`
  (`codfunc`, `nome`, `Apelido`, `funcao`, `sexo`, `tel1`, `cidade`, `Uf`, `dtadmissao`,
   `recebecomissao`, `Motorista`, `ativo`, `percomiss`, `sangria`, `abastecimento`)
VALUES
  (1, 'CARLOS EDUARDO DA SILVA', 'CARLINHOS', 'GARÇOM', 'M', '11991234567', 'SAO PAULO', 'SP', '2022-03-01', 'S', 'N', 'S', 0, 'N', 'N'),
  (2, 'MARIA APARECIDA SOUZA', 'CIDA', 'GARÇONETE', 'F', '11992345678', 'SAO PAULO', 'SP', '2021-08-16', 'S', 'N', 'S', 0, 'N', 'N'),
  (3, 'JOÃO PEDRO OLIVEIRA', 'JOÃO PEDRO', 'GARÇOM', 'M', '11993456789', 'SAO PAULO', 'SP', '2023-01-09', 'S', 'N', 'S', 0, 'N', 'N'),
  (4, 'ANA PAULA FERREIRA', 'ANA PAULA', 'OPERADORA DE CAIXA', 'F', '11994567890', 'SAO PAULO', 'SP', '2020-11-03', 'N', 'N', 'S', 0, 'S', 'S'),
  (5, 'RAFAEL DOS SANTOS', 'RAFAEL', 'ENTREGADOR', 'M', '11995678901', 'SAO PAULO', 'SP', '2023-05-22', 'N', 'S', 'S', 0, 'N', 'N'),
  (6, 'LUCAS PEREIRA LIMA', 'LUCÃO', 'ENTREGADOR', 'M', '11996789012', 'SAO PAULO', 'SP', '2024-02-12', 'N', 'S', 'S', 0, 'N', 'N');

-- The administrator's password is kept in the encrypted form the login also accepts.
INSERT INTO `cadusuario`
  (`codusur`, `login`, `senha`, `perfil`, `status`, `depto`, `codcaixa`, `codfunc`, `codfilial`,
   `FechaCaixa`, `CancelaSangria`, `CancelaAbastecimento`, `EstornaPedido`, `LiberaPreco`, `LiberaAtraso`, `AlteraJuros`)
VALUES
  (1, 'ADMIN', AES_ENCRYPT('admin', '1357'), '1', 'S', 'GERÊNCIA', 1, 0, 1, 'S', 'S', 'S', 'S', 'S', 'S', 'S'),
  (2, 'CAIXA', 'caixa', '2', 'S', 'CAIXA', 1, 4, 1, 'S', 'S', 'S', 'N', 'N', 'N', 'N'),
  (3, 'GARCOM', 'garcom', '3', 'S', 'SALÃO', NULL, 1, 1, 'N', 'N', 'N', 'N', 'N', 'N', 'N');

INSERT INTO `cadimpressoras` (`CodImpressora`, `Impressora`, `QtColunasImpressao`) VALUES
  (1, 'COZINHA', 48),
  (2, 'BAR', 48);

INSERT INTO `cadsecao` (`codsecao`, `secao`, `ABREVIACAO`, `OrdemTabela`, `CodImpressora`) VALUES
  (1, 'BEBIDAS', 'BEB', 1, 2),
  (2, 'PIZZAS', 'PIZ', 2, 1),
  (3, 'LANCHES', 'LAN', 3, 1),
  (4, 'PORÇÕES', 'POR', 4, 1),
  (5, 'CARNES', 'CAR', 5, 1),
  (6, 'SOBREMESAS', 'SOB', 6, 1);

-- Fiscal code lists offered by the product register.
INSERT INTO `cadcfop` (`cfop`, `descricao`) VALUES
  (5101, 'VENDA DE PRODUÇÃO DO ESTABELECIMENTO'),
  (5102, 'VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS'),
  (5405, 'VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS COM SUBSTITUIÇÃO TRIBUTÁRIA');

INSERT INTO `u_cadmercosul` (`codncm`, `nomencm`) VALUES
  ('22011000', 'ÁGUAS MINERAIS E ÁGUAS GASEIFICADAS'),
  ('22021000', 'ÁGUAS ADICIONADAS DE AÇÚCAR OU AROMATIZADAS (REFRIGERANTES)'),
  ('22030000', 'CERVEJAS DE MALTE'),
  ('19059090', 'OUTROS PRODUTOS DE PADARIA E PASTELARIA'),
  ('21069090', 'OUTRAS PREPARAÇÕES ALIMENTÍCIAS');

-- Bottled drinks are stock-kept ('S'); dishes are made to order ('C') and never move their own
-- stock; the service product ('N') is what the service charge is booked as at settlement.
INSERT INTO `cadprod`
  (`codprod`, `descricao`, `und`, `unidade`, `referencia`, `ean13`, `codsecao`, `codimpressora`,
   `pizza`, `revenda`, `excluido`, `EnviaBalanca`, `qtestoque`, `estoqueminimo`, `punit`, `prunit`, `punitAPP`,
   `NomenclaturaMercosul`, `CFOPVendaPDV`, `dtcadastro`)
VALUES
  (1, 'REFRIGERANTE COLA LATA 350ML', 'UN', 'UN', 'B001', '7897654320010', 1, 2, 'N', 'S', 'N', 'N', 48, 12, 6.50, 6.50, 7.50, '22021000', 5405, CURRENT_DATE),
  (2, 'REFRIGERANTE GUARANÁ LATA 350ML', 'UN', 'UN', 'B002', '7897654320027', 1, 2, 'N', 'S', 'N', 'N', 48, 12, 6.50, 6.50, 7.50, '22021000', 5405, CURRENT_DATE),
  (3, 'REFRIGERANTE COLA 2 LITROS', 'UN', 'UN', 'B003', '7897654320034', 1, 2, 'N', 'S', 'N', 'N', 24, 6, 14.00, 14.00, 16.00, '22021000', 5405, CURRENT_DATE),
  (4, 'ÁGUA MINERAL SEM GÁS 500ML', 'UN', 'UN', 'B004', '7897654320041', 1, 2, 'N', 'S', 'N', 'N', 48, 12, 4.00, 4.00, 5.00, '22011000', 5405, CURRENT_DATE),
  (5, 'ÁGUA MINERAL COM GÁS 500ML', 'UN', 'UN', 'B005', '7897654320058', 1, 2, 'N', 'S', 'N', 'N', 48, 12, 4.50, 4.50, 5.50, '22011000', 5405, CURRENT_DATE),
  (6, 'CERVEJA PILSEN LONG NECK 355ML', 'UN', 'UN', 'B006', '7897654320065', 1, 2, 'N', 'S', 'N', 'N', 48, 24, 9.00, 9.00, 10.50, '22030000', 5405, CURRENT_DATE),
  (7, 'CERVEJA PILSEN GARRAFA 600ML', 'UN', 'UN', 'B007', '7897654320072', 1, 2, 'N', 'S', 'N', 'N', 36, 12, 15.00, 15.00, 17.00, '22030000', 5405, CURRENT_DATE),
  (15, 'X-BURGUER', 'UN', 'UN', 'L001', NULL, 3, 1, 'N', 'C', 'N', 'N', 0, 0, 24.00, 24.00, 27.00, '21069090', 5101, CURRENT_DATE),
  (16, 'X-SALADA', 'UN', 'UN', 'L002', NULL, 3, 1, 'N', 'C', 'N', 'N', 0, 0, 26.00, 26.00, 29.00, '21069090', 5101, CURRENT_DATE),
  (17, 'X-BACON', 'UN', 'UN', 'L003', NULL, 3, 1, 'N', 'C', 'N', 'N', 0, 0, 29.00, 29.00, 32.00, '21069090', 5101, CURRENT_DATE),
  (18, 'PORÇÃO DE BATATA FRITA', 'UN', 'UN', NULL, NULL, 4, 1, 'N', 'C', 'N', 'N', 0, 0, 32.00, 32.00, 36.00, '21069090', 5101, CURRENT_DATE),
  (19, 'PORÇÃO DE CALABRESA ACEBOLADA', 'UN', 'UN', NULL, NULL, 4, 1, 'N', 'C', 'N', 'N', 0, 0, 38.00, 38.00, 42.00, '21069090', 5101, CURRENT_DATE),
  (20, 'PORÇÃO DE MANDIOCA FRITA', 'UN', 'UN', NULL, NULL, 4, 1, 'N', 'C', 'N', 'N', 0, 0, 29.00, 29.00, 33.00, '21069090', 5101, CURRENT_DATE),
  (21, 'PICANHA NA CHAPA 400G', 'UN', 'UN', 'C001', NULL, 5, 1, 'N', 'C', 'N', 'N', 0, 0, 98.00, 98.00, 0, '21069090', 5101, CURRENT_DATE),
  (22, 'FRALDINHA NA BRASA 400G', 'UN', 'UN', 'C002', NULL, 5, 1, 'N', 'C', 'N', 'N', 0, 0, 79.00, 79.00, 0, '21069090', 5101, CURRENT_DATE),
  (23, 'RODÍZIO DE CARNES (POR PESSOA)', 'UN', 'UN', 'C003', NULL, 5, 1, 'N', 'C', 'N', 'N', 0, 0, 119.90, 119.90, 0, '21069090', 5101, CURRENT_DATE),
  (24, 'BUFFET POR QUILO', 'KG', 'KG', 'C004', NULL, 5, 1, 'N', 'C', 'N', 'S', 0, 0, 89.90, 89.90, 0, '21069090', 5101, CURRENT_DATE),
  (25, 'PUDIM DE LEITE', 'UN', 'UN', NULL, NULL, 6, 1, 'N', 'C', 'N', 'N', 0, 0, 14.00, 14.00, 16.00, '19059090', 5101, CURRENT_DATE),
  (26, 'PETIT GÂTEAU COM SORVETE', 'UN', 'UN', NULL, NULL, 6, 1, 'N', 'C', 'N', 'N', 0, 0, 24.00, 24.00, 27.00, '19059090', 5101, CURRENT_DATE),
  (90, 'TAXA DE SERVIÇO', 'UN', 'UN', NULL, NULL, 0, 0, 'N', 'N', 'N', 'N', 0, 0, 0, 0, 0, NULL, 5102, CURRENT_DATE);

-- Pizzas are sold by size; the flavour's price at the chosen size is split by the flavours.
INSERT INTO `cadprod`
  (`codprod`, `descricao`, `DescrComplementar`, `und`, `unidade`, `codsecao`, `codimpressora`,
   `pizza`, `revenda`, `excluido`, `qtestoque`,
   `punitp`, `punitm`, `punitg`, `punitgg`, `punitpAPP`, `punitmAPP`, `punitgAPP`, `punitggAPP`,
   `NomenclaturaMercosul`, `CFOPVendaPDV`, `dtcadastro`)
VALUES
  (8, 'PIZZA MUSSARELA', 'MOLHO DE TOMATE, MUSSARELA, TOMATE, AZEITONAS E ORÉGANO', 'UN', 'UN', 2, 1, 'S', 'C', 'N', 0,
   39.90, 49.90, 59.90, 69.90, 44.90, 54.90, 64.90, 74.90, '19059090', 5101, CURRENT_DATE),
  (9, 'PIZZA CALABRESA', 'MOLHO DE TOMATE, CALABRESA FATIADA, CEBOLA, AZEITONAS E ORÉGANO', 'UN', 'UN', 2, 1, 'S', 'C', 'N', 0,
   42.90, 52.90, 62.90, 72.90, 47.90, 57.90, 67.90, 77.90, '19059090', 5101, CURRENT_DATE),
  (10, 'PIZZA PORTUGUESA', 'MOLHO DE TOMATE, MUSSARELA, PRESUNTO, OVOS, CEBOLA, ERVILHA E AZEITONAS', 'UN', 'UN', 2, 1, 'S', 'C', 'N', 0,
   46.90, 56.90, 66.90, 76.90, 51.90, 61.90, 71.90, 81.90, '19059090', 5101, CURRENT_DATE),
  (11, 'PIZZA FRANGO COM CATUPIRY', 'MOLHO DE TOMATE, FRANGO DESFIADO, CATUPIRY E ORÉGANO', 'UN', 'UN', 2, 1, 'S', 'C', 'N', 0,
   46.90, 56.90, 66.90, 76.90, 51.90, 61.90, 71.90, 81.90, '19059090', 5101, CURRENT_DATE),
  (12, 'PIZZA QUATRO QUEIJOS', 'MOLHO DE TOMATE, MUSSARELA, PROVOLONE, PARMESÃO E CATUPIRY', 'UN', 'UN', 2, 1, 'S', 'C', 'N', 0,
   49.90, 59.90, 69.90, 79.90, 54.90, 64.90, 74.90, 84.90, '19059090', 5101, CURRENT_DATE),
  (13, 'PIZZA MARGUERITA', 'MOLHO DE TOMATE, MUSSARELA, TOMATE EM RODELAS E MANJERICÃO', 'UN', 'UN', 2, 1, 'S', 'C', 'N', 0,
   44.90, 54.90, 64.90, 74.90, 49.90, 59.90, 69.90, 79.90, '19059090', 5101, CURRENT_DATE),
  (14, 'PIZZA CHOCOLATE COM MORANGO', 'CHOCOLATE AO LEITE E MORANGOS FRESCOS', 'UN', 'UN', 2, 1, 'S', 'C', 'N', 0,
   45.90, 55.90, 65.90, 75.90, 50.90, 60.90, 70.90, 80.90, '19059090', 5101, CURRENT_DATE);

-- One payment method per type the payment register offers, cash first so that it is code 1,
-- the method new delivery orders start with. CORTESIA is the on-the-house type the cash
-- reports count apart.
INSERT INTO `cadmoeda` (`codmoeda`, `moeda`, `tipo`, `txadministrativa`) VALUES
  (1, 'DINHEIRO', 'D', 0),
  (2, 'PIX', 'PX', 0),
  (3, 'CARTÃO DE CRÉDITO', 'CC', 0),
  (4, 'CARTÃO DE DÉBITO', 'CD', 0),
  (5, 'VALE REFEIÇÃO', 'VR', 0),
  (6, 'VALE ALIMENTAÇÃO', 'VA', 0),
  (7, 'IFOOD', 'AP', 0),
  (8, 'CHEQUE', 'CH', 0),
  (9, 'CHEQUE PRÓPRIO', 'CP', 0),
  (10, 'DEPÓSITO BANCÁRIO', 'DB', 0),
  (11, 'DESCONTO', 'DC', 0),
  (12, 'DUPLICATA SIMPLES', 'DS', 0),
  (13, 'PROMISSÓRIA', 'PR', 0),
  (14, 'CRÉDITO LOJA (FIADO)', 'CL', 0),
  (15, 'CARNÊ', 'CN', 0),
  (16, 'BORDERÔ', 'BD', 0),
  (17, 'CONSÓRCIO', 'CO', 0),
  (18, 'VALE COMBUSTÍVEL', 'VC', 0),
  (19, 'VALE PRESENTE', 'VP', 0),
  (20, 'CORTESIA (CONTA DA CASA)', 'PC', 0);

INSERT INTO `cadempresa`
  (`codempresa`, `fantasia`, `razaosocial`, `cnpj`, `ie`, `endereco`, `numero`, `bairro`, `cidade`, `uf`, `cep`,
   `telefone`, `telefone2`, `fax`, `mensagem`)
VALUES
  (1, 'BRASA VIVA CHURRASCARIA E PIZZARIA', 'BRASA VIVA RESTAURANTE E PIZZARIA LTDA', '12.345.678/0001-95', '110.042.490.114',
   'RUA DOS PINHEIROS', '1250', 'PINHEIROS', 'SAO PAULO', 'SP', '05.422-002',
   '(11)3456-7890', '(11)98765-4321', '(11)3456-7891', 'OBRIGADO PELA PREFERÊNCIA. VOLTE SEMPRE!');

-- Management accounts: sales receipts are booked on the first at cash closing.
INSERT INTO `cadcontagerencial` (`codconta`, `descricao`, `despesa`, `Fixa`) VALUES
  (1, 'RECEITA DE VENDAS', 'N', 'N'),
  (2, 'FORNECEDORES DE MERCADORIAS', 'S', 'N'),
  (3, 'ALUGUEL', 'S', 'S'),
  (4, 'ENERGIA ELÉTRICA', 'S', 'S'),
  (5, 'SALÁRIOS E ENCARGOS', 'S', 'S');

-- Delivery areas: what the customer pays and the courier's share.
INSERT INTO `cadtaxaentrega` (`codtaxa`, `descricao`, `valor`, `VlEntregador`) VALUES
  (1, 'PINHEIROS', 5.00, 4.00),
  (2, 'VILA MADALENA', 7.00, 5.00),
  (3, 'PERDIZES', 8.00, 6.00),
  (4, 'BUTANTÃ', 10.00, 7.00),
  (5, 'LAPA', 9.00, 6.50);

-- Customer 1 is the general consumer every table, comanda and counter order is made out to.
INSERT INTO `cadcliente`
  (`codcli`, `cliente`, `endereco`, `numero`, `complemento`, `bairro`, `cidade`, `uf`, `cep`, `codmunicipio`,
   `pontoreferencia`, `tel1`, `tel2`, `dtcadastro`, `dtultalteracao`)
VALUES
  (1, 'CONSUMIDOR', NULL, NULL, NULL, NULL, 'SAO PAULO', 'SP', NULL, 3550308, NULL, NULL, NULL, CURRENT_DATE, CURRENT_DATE),
  (2, 'MARIANA COSTA RIBEIRO', 'RUA DOS PINHEIROS', '870', 'APTO 52', 'PINHEIROS', 'SAO PAULO', 'SP', '05.422-001', 3550308,
   'PRÓXIMO AO LARGO DA BATATA', '(11)98765-4321', NULL, CURRENT_DATE, CURRENT_DATE),
  (3, 'RICARDO ALMEIDA SANTOS', 'RUA HARMONIA', '455', 'CASA 2', 'VILA MADALENA', 'SAO PAULO', 'SP', '05.435-000', 3550308,
   'EM FRENTE À PADARIA', '(11)97654-3210', '(11)3876-5432', CURRENT_DATE, CURRENT_DATE),
  (4, 'FERNANDA LIMA OLIVEIRA', 'RUA CARDOSO DE ALMEIDA', '1200', 'BLOCO B APTO 31', 'PERDIZES', 'SAO PAULO', 'SP', '05.013-001', 3550308,
   'PERTO DA UNIVERSIDADE', '(11)96543-2109', NULL, CURRENT_DATE, CURRENT_DATE),
  (5, 'PAULO HENRIQUE MARTINS', 'AVENIDA CORIFEU DE AZEVEDO MARQUES', '2300', NULL, 'BUTANTÃ', 'SAO PAULO', 'SP', '05.582-001', 3550308,
   'AO LADO DO POSTO DE GASOLINA', '(11)95432-1098', NULL, CURRENT_DATE, CURRENT_DATE),
  (6, 'JULIANA PEREIRA GOMES', 'RUA GUAICURUS', '640', 'APTO 12', 'LAPA', 'SAO PAULO', 'SP', '05.033-001', 3550308,
   'PERTO DO MERCADO DA LAPA', '(11)94321-0987', NULL, CURRENT_DATE, CURRENT_DATE),
  (7, 'ANTÔNIO CARLOS DE SOUZA', 'RUA TEODORO SAMPAIO', '1500', NULL, 'PINHEIROS', 'SAO PAULO', 'SP', '05.406-100', 3550308,
   'ESQUINA COM A RUA CAPOTE VALENTE', '(11)93210-9876', NULL, CURRENT_DATE, CURRENT_DATE);

-- The program gives the company its branch row on its first start; the demo's values replace it.
INSERT INTO `cadparametos`
  (`codfilial`, `CodCliConsumidor`, `contavendamerc`, `moedadinheiro`, `BaixaCHEncerramento`, `BaixaCartEncerramento`)
VALUES
  (1, 1, 1, 1, 'N', 'N')
ON DUPLICATE KEY UPDATE `CodCliConsumidor` = VALUES(`CodCliConsumidor`), `contavendamerc` = VALUES(`contavendamerc`),
  `moedadinheiro` = VALUES(`moedadinheiro`), `BaixaCHEncerramento` = VALUES(`BaixaCHEncerramento`),
  `BaixaCartEncerramento` = VALUES(`BaixaCartEncerramento`);

INSERT INTO `paramgerais` (`id`, `ImpCaixaTermica`, `CFOPVendaProd`, `CFOPVendaPDV`, `CFOPCompraProd`) VALUES
  (1, 'S', 5102, 5102, 1102);

-- The program inserts the one parameter row on its first connect; only its values change here.
UPDATE `cadparametros` SET
  `ComissaoGarcon` = 10,
  `VlCovert` = 0,
  `QtColunasImpressao` = 48,
  `TamanhoFonte` = 8,
  `TipoPesquisa` = 'INTERNO',
  `CodTaxa` = 1;

-- Extras offered on the lines of a section: borders on pizzas, extras on sandwiches.
INSERT INTO `cadcomplemento` (`CodCompl`, `Complemento`, `valor`) VALUES
  (1, 'BORDA CATUPIRY', 8.00),
  (2, 'BORDA CHEDDAR', 9.00),
  (3, 'BACON EXTRA', 5.00),
  (4, 'OVO', 2.50),
  (5, 'QUEIJO EXTRA', 4.00);
INSERT INTO `cadcomplementosecao` (`codcompl`, `codsecao`) VALUES
  (1, 2), (2, 2), (3, 3), (4, 3), (5, 3);
